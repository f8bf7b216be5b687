#include "records/gallery.h"

void ShowGallery() {}
void EnterName() {}
void ResetNameField() {}
