// A game from the first deal to the hand-over to the records.
#pragma once

void PlayGame();
