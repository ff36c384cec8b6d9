#include "drivedata/graph_rules.h"

#include <algorithm>
#include <cstdio>

namespace kivo::drivedata {

int graphScale(int durationSeconds) {
    return percentMode(durationSeconds) ? kPercentScale : durationSeconds;
}

bool percentMode(int durationSeconds) {
    return durationSeconds < 1;
}

std::vector<GraphMarker> graphMarkers(int durationSeconds, bool hasBookmarkFlags) {
    std::vector<GraphMarker> markers;
    const int scale = graphScale(durationSeconds);
    if (!hasBookmarkFlags || scale <= kMarkerlessSeconds) {
        return markers;
    }
    for (int k = 1; k <= scale / kSecondsPerMarker; ++k) {
        const int second = k * kSecondsPerMarker;
        if (second >= scale - 1) {
            break;
        }
        markers.push_back({kMarkerIdBase + k, second});
    }
    return markers;
}

int speedCurveY(std::int32_t kmh) {
    const int pixels = std::min(kSpeedCurvePixels, static_cast<int>(kmh / kKmhPerPixel));
    return kGraphBaseline - pixels - kCurveLift;
}

int gCurveY(std::int32_t magnitude) {
    return kGraphBaseline - static_cast<int>(magnitude) - kCurveLift;
}

std::string markerTime(int second, bool percent) {
    char text[32];
    if (percent) {
        std::snprintf(text, sizeof text, "%d %%", second);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", second / 60, second % 60);
    }
    return text;
}

std::string markerQuestion(int second, bool percent, const std::string& question) {
    return "[ " + markerTime(second, percent) + " ] " + question;
}

} // namespace kivo::drivedata
