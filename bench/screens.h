// What the benchmarks draw: the largest board's game screen.
#pragma once

// Graphics started on the host's card with the largest board's geometry
// (board Big, six colours), the screen cleared.
void StartBigBoard();

// The largest game screen: frame, grid, panel, command bar, values and all
// 110 cells filled with tiles.
void DrawLargestGameScreen();
