// The program's spine: start-up, the main menu, shutdown.
#pragma once

// The whole run: start-up, the main menu until quit, shutdown. Never returns.
[[noreturn]] void KorvaleMain();
// Settings, graphics, set-up, the title screen and main menu, the records.
void StartUp();
void RunSetup();
void MainMenu();
// Saves the records (once they are loaded), closes graphics, clears the text
// screen and ends with exit code 0. A wait runs the same when the window is
// closed.
[[noreturn]] void ShutdownProgram();
