#include "records/records.h"

bool CheckRecord() { return false; }
