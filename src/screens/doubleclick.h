// The double click of the tribe and history dialogs: a second click at the same point less than
// 301 ms after the first. A last click time of 0 stands for no click at all, so the first click
// is a first click however soon after the timer's start it comes. Main thread only.
#pragma once

#include <cstdint>

#include "math/point.h"

class GDoubleClick {
public:
    static constexpr uint32_t kTime = 301;

    // True when this click is the second of a double click (which then begins none); false when
    // it is a first click, noted as such, or a click elsewhere too soon after one, which is not.
    bool IsSecond(uint32_t now, const TPoint& point) {
        if (mLastTime == 0 || now - mLastTime >= kTime) {
            mLastTime = now;
            mLastPoint = point;
            return false;
        }
        if (point != mLastPoint) return false;
        mLastTime = 0;
        return true;
    }

private:
    TPoint mLastPoint{0, 0};
    // 0: no click yet.
    uint32_t mLastTime = 0;
};
