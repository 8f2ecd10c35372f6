// The program's credits: its name and the libraries it is built on, each
// with its licence. The system information dialog shows them.
#pragma once

#include "resources/ResourceModule.h"

// Adds the credits, code page 932 with CR LF line ends, as the "TEXT_FILE"
// resource IDR_CREDITS_TEXT.
void AddProgramCredits(CResourceModule& module);
