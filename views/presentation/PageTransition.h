// CPageTransition: the changes from one picture to the next in a window.
// Blit is the copy every effect and the outline view's sliding go through:
// on a machine whose screen copies slowly (machine type 1) it goes through a
// device-independent bitmap at the display's depth.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

class CDC;
class CWnd;

class CPageTransition
{
public:
    // The window the effects play in (null: none); its client rectangle is
    // remembered.
    explicit CPageTransition(CWnd* pWnd);

    // Copies the source area to the destination, 1:1.
    void Blit(CDC* pDestDC, int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc) const;

    // The machine type Blit copies by: 0 directly, 1 through a DIB. Read
    // from the profile ("Presentation", "MachineType") once; a value not yet
    // measured copies directly.
    static int GetMachineType();
    // Sets the cached machine type (the speed measurement, tests).
    static void SetMachineType(int nType);

    CWnd* GetWindow() const { return m_pWnd; }
    const CRect& GetClientRect() const { return m_rcClient; }

private:
    CWnd* m_pWnd = nullptr;
    CRect m_rcClient;
};
