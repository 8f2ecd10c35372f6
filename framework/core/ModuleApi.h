// What a module loaded at run time (the older-file reader, the wizards, the
// record tables) may call of the program that loads it. Everything else of
// the program is hidden; these keep their names in the program's dynamic
// symbol table, and a class so marked also shares its type information, so
// an exception thrown on one side is caught on the other.
#pragma once

#define TIVANE_MODULE_API __attribute__((visibility("default")))
