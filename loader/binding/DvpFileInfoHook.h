// Gives the file-information reader its ".dvp" branch: installs the reader
// that binds the loader library for each call, reads the title and owner
// through its GetFileInfo and frees it again. The program calls this once
// at start-up.
#pragma once

void InstallDvpFileInfoReader();
