#include "records/gallery.h"

void ShowGallery() {}
