// The calling thread's scheduling, for background work that must never hold
// up the interface.
#pragma once

// The lowest priority: the thread's own nice value, which Linux keeps per
// thread. Best effort; a refusal leaves the thread as it was.
void SetCurrentThreadLowestPriority();
