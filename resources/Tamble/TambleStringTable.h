// Tamble's own string table: the shared texts of every module, code page 932.
#pragma once

#include "framework/core/ResourceStrings.h"

const CStringTable& TambleStringTable();
