// Start-up in its fixed order, the main menu loop in its two forms, shutdown.
#include "shell/shell.h"
#include "game/flow.h"
#include "io/input.h"
#include "io/platform.h"
#include "records/gallery.h"
#include "records/records.h"
#include "screen/graph/graph.h"
#include "screen/layout.h"
#include "screen/menuscreen.h"
#include "screen/palette.h"
#include "settings/help.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "shell/messages.h"

namespace {

// After the gallery: one click or key, then the title screen's strips again.
void GalleryReturn() {
  WaitClickOrKey();
  Input.LastKey = 1;
  DrawSubtitleStrip(Text(MsgSubtitle));
  DrawMainMenu();
}

void MouseOff() {
  Input.MousePresent = false;
  DiscardWaitingKeys();
  DrawMainMenu();
}

// Runs menu item 0..6 (help, options, gallery, game, language, mouse off,
// quit); anything else does nothing.
void RunMenuItem(int item) {
  switch (item) {
    case 0: HelpViewer(); break;
    case 1: OptionsScreen(); break;
    case 2: ShowGallery(); GalleryReturn(); break;
    case 3: PlayGame(); break;
    case 4: SwitchLanguage(); break;
    case 5: MouseOff(); break;
    case 6: Input.LastKey = '9'; break;
    default: break;
  }
}

// A click on a button, or a key of the keyboard form: "1" to "5" are items
// 0..4; "9" ends the loop by its code alone.
void MenuCommand() {
  Input.LastKey = '1';
  uint8_t key = 0;
  OfferTargets(ButtonTargets(MainMenuButtons, 7));
  if (WaitCommand(key) == InputEvent::Click) {
    RunMenuItem(PressedBox(MainMenuButtons, 7));
    return;
  }
  Input.LastKey = key;
  if (key >= '1' && key <= '5') RunMenuItem(key - '1');
}

}  // namespace

void RunSetup() {
  Input.MouseInterrupt = 0x33;
  Input.MousePresent = DetectMouse();
  ComputeBoardGeometry();
  Settings.ColourLevel = static_cast<int16_t>(Settings.ColourCount - 3);
  Help.HelpLoaded = false;
  SeedRandomFromClock();
}

void MainMenu() {
  do MenuCommand();
  while (Input.LastKey != '9');
}

namespace {

void SaveLoadedRecords() {
  if (Records.Loaded) SaveRecords();
}

}  // namespace

void ShutdownProgram() {
  SaveLoadedRecords();
  EndProgram();
}

void StartUp() {
  LoadSettings();
  StartGraphics();
  RunSetup();
  DrawTitleTiles();
  DrawTitleScreen();
  DrawMainMenu();
  LoadRecords();
  ClearMatchBest();
}

void KorvaleMain() {
  // A quit request at any wait shuts down as Quit does; a hidden page saves too.
  OnSuddenEnd(SaveLoadedRecords);
  StartUp();
  MainMenu();
  ShutdownProgram();
}
