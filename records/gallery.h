// The gallery of the current records list, and the name entry.
#pragma once

void ShowGallery();
void EnterName();
void ResetNameField();
