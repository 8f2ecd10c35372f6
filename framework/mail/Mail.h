// Handing a prepared message to the desktop's mail program. The program is
// reached through xdg-email, which opens its compose window with the
// recipients, subject, text and attached files filled in; the user sends it
// from there.
#pragma once

#include "framework/core/Types.h"
#include "framework/mail/Mapi.h"

#include <string>

class CWnd;

// Finds the mail program (xdg-email on PATH) once per run; later calls
// reuse what the first found. False when there is none. *pstrProgram, when
// given, receives its full name.
BOOL LoadMailApi(std::string* pstrProgram = nullptr);
// Forgets the mail program, so the next LoadMailApi looks again.
void UnloadMailApi();

// Hands the message to the mail program; the owner's window (or the main
// window) stays disabled until the program has taken it. TRUE when it did.
// No mail program, or one that says it has no mail tool to run: FALSE and
// nothing shown, for the caller's own message. Any other failure: FALSE
// after a warning with the program's status. Recipients go over as
// addresses: "SMTP:" prefixes are dropped, and an address starting with '-'
// is not passed on, since the mail program would read it as an option.
BOOL SendMail(CWnd* pOwner, const MapiMessage& message, ULONG flFlags);

// How long SendMail keeps the owner disabled waiting for the mail program
// (30 seconds). A program still running then is left to itself and the
// message counts as handed over. Tests shorten it.
void SetMailWaitLimit(DWORD dwMilliseconds);
