// The message catalogue and the option-name tables, in Portuguese and English.
// Every text is code page 437 and is taken in the current language.
#pragma once
#include <string>

enum Msg {
  MsgNewDomino, MsgDominoes, MsgScore, MsgFits, MsgPlayed, MsgPassed, MsgLeft, MsgFines,
  MsgMirrored, MsgFitsNone, MsgSingle, MsgDouble, MsgTriple, MsgKorvales, MsgGlobal, MsgMatch,
  MsgTurn, MsgPlay, MsgColumn, MsgRow, MsgRecords, MsgLegendKeys, MsgLegendRest, MsgStatusKeys,
  MsgFinedIn, MsgBoardIs, MsgDominoesOf, MsgSubtitle, MsgMainMenu, MsgMenuHelp, MsgMenuConfigure,
  MsgMenuGallery, MsgMenuStart, MsgMenuLanguage, MsgMenuMouseOff, MsgMenuQuit, MsgGalleryTitle,
  MsgGalleryHeading, MsgGamePaused, MsgPressAnyKey, MsgOccupiedCell, MsgNoFit, MsgGameOver,
  MsgGraphInitError, MsgOptionsKeys, MsgOptionsMouse, MsgOptBoard, MsgOptDominoes, MsgOptPalette,
  MsgOptSound, MsgOptSave, MsgHelpHeading, MsgHelpFile, MsgHelpMissing, MsgPass, MsgMirror,
  MsgPaletteButton, MsgPauseButton, MsgPressButton, MsgLastPage, MsgNextPage, MsgUndoNoRecords,
  MsgCount
};

// The text of a message in the current language.
const std::string& Text(Msg message);

// Name tables, indexed as the settings hold them; an index out of range gives "".
const std::string& OnOffName(int soundOn);       // 0 off, nonzero on
const std::string& BoardSizeName(int boardSize);  // 1..3
const std::string& ColourCountName(int level);    // colour level 1..3
const std::string& PaletteName(int palette);      // 1..PaletteCount
char GroupSeparator();

// Texts that are the same in both languages (code page 437).
extern const std::string HelpKeyLegend;
