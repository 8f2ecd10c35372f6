// Opening a file or a web address the way the desktop would on a double
// click: with the handler the user chose for its type (xdg-open).
#pragma once

// pszTarget is a path in code page 932 or a URL. True when the opener was
// started; what it then does is the desktop's affair, so the call never
// waits for it.
bool OpenWithDesktop(const char* pszTarget);

// Whether the desktop's opener is there, so web pages can be opened at all.
bool IsDesktopOpenerAvailable();
// Whether the desktop names a handler for the MIME type ("xdg-mime query
// default"); false when it names none or cannot be asked within a few
// seconds.
bool HasDesktopHandler(const char* pszMimeType);
