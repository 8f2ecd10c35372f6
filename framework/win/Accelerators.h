// Accelerator tables: keys that stand for commands. TranslateAccelerator
// turns a key-down message matching an entry into WM_COMMAND (the high word
// of wParam 1) sent to the window, and then the key makes no character.
// Tables come from code (CreateAcceleratorTable) or from a module's
// accelerator resources, added like the menu resources.
#pragma once

#include "framework/core/Types.h"
#include "framework/win/WinDefs.h"

#include <cstddef>

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL
{
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
using LPACCEL = ACCEL*;

HACCEL CreateAcceleratorTable(const ACCEL* paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// TRUE when the message was a key of the table and its command was sent.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

struct CAcceleratorResource
{
    UINT nID;
    const ACCEL* pEntries;
    std::size_t nCount;
};

// The resources must stay alive until removed; the first table that has an
// id wins. A loaded table is shared and never destroyed by its users.
void AfxAddAcceleratorResources(const CAcceleratorResource* pResources, std::size_t nCount);
void AfxRemoveAcceleratorResources(const CAcceleratorResource* pResources);
HACCEL AfxLoadAccelerators(UINT nIDResource);
