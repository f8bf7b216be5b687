// korvale: the game in a desktop window. It runs in the current directory,
// where it keeps its settings and records and finds its help files.
#include "shell/shell.h"

int main() { KorvaleMain(); }
