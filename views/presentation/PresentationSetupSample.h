// What the presentation setup's sample needs of the page transitions: the
// speed setting in force (profile "Presentation"/"Target"), storing it, and
// one play of an effect in a window. The built-in one works over the page
// transitions; tests put in their own to watch the plays.
#pragma once

#include "framework/core/Geometry.h"

class CBitmap;
class CWnd;

class IPresentationSampleTransitions
{
public:
    virtual ~IPresentationSampleTransitions() = default;
    // What a page transition does when made: read the speed setting, and
    // measure the machine the first time.
    virtual void Prepare() = 0;
    // The speed setting in force, 0-4000 (larger is slower).
    virtual int GetSpeed() const = 0;
    // Puts a speed in force without storing it.
    virtual void SetSpeed(int nSpeed) = 0;
    // Stores the speed in force in the profile.
    virtual void SaveSpeed() = 0;
    // Plays the effect forwards in the window's client area from what it
    // shows to pNew (a picture of the client area's size), the page being
    // rcPaper; returns when the last frame is shown.
    virtual void Play(CWnd* pWnd, const CRect& rcPaper, CBitmap* pNew, int nEffect) = 0;
};

// The one in use; null puts the built-in one back. Answers the one replaced
// (null for the built-in).
IPresentationSampleTransitions* SetPresentationSampleTransitions(IPresentationSampleTransitions* pTransitions);
IPresentationSampleTransitions& PresentationSampleTransitions();
