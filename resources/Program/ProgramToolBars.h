// The program's toolbar resources for the window layer's toolbars: the
// command list of ToolBars.txt with the image strip of the same number from
// the program's pictures.
#pragma once

// Sets the window layer's toolbar loader (once; later calls change nothing).
// A resource whose image strip is missing does not load.
void RegisterProgramToolBars();
