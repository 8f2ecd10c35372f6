// Gives an element's shared font context back however the drawing ends.
#pragma once

#include "model/element/OlvoObject.h"

class CFontContextHold
{
public:
    explicit CFontContextHold(CFontContext* p) : m_p(p) {}
    ~CFontContextHold() { COlvoObject::ReleaseFontContext(m_p); }
    CFontContextHold(const CFontContextHold&) = delete;
    CFontContextHold& operator=(const CFontContextHold&) = delete;
    CFontContext* get() const { return m_p; }

private:
    CFontContext* m_p;
};
