// The ranking of a finished game into the records.
#pragma once

// Ranks Score into the current list; true when an entry was made at NewEntryPlace.
bool CheckRecord();
