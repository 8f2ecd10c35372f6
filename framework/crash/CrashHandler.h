// The crash handler: fatal signals write a report before the process ends.
#pragma once
