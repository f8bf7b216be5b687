#include "game/board.h"

BoardState Board;
