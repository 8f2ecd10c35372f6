// The user's names from the password database: the logon name and the full
// name of its comment field, which stands in for the registered owner.
// Code page 932; empty when the entry cannot be read or the name holds a
// character code page 932 cannot represent.
#pragma once

#include "framework/core/String.h"

CString GetLogonUserName();
CString GetUserFullName();
