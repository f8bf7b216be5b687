// Graphics start-up and the change of palette.
#pragma once

void StartGraphics();
void NextPalette();
