/*
 * Defines the run-time class information for three lists derived from CObject.
 */
#include "framework/core/List.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
