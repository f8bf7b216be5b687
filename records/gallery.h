// The gallery of the current records list, and the name entry.
#pragma once
#include <string>

struct NameEntryState {
  std::string NameBuffer;  // the name typed so far, at most 12 characters
};
extern NameEntryState NameEntry;

// Draws the current list into the menu-screen frame and returns at once;
// leaves text left-justified, centred vertically.
void ShowGallery();
// Types the name of the entry at NewEntryPlace into its row, stores it and
// writes the table, then waits for a click or a key; leaves LastKey at 1.
void EnterName();
// The empty field of twelve cells on the row of NewEntryPlace.
void ResetNameField();
