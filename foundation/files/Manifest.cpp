/*
 * Answers FALSE to every caller without looking at the disk.
 */
#include "foundation/files/Manifest.h"

BOOL IsManifestPresent()
{
    return FALSE;
}
