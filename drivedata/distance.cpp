#include "drivedata/distance.h"

#include "i18n/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kivo::drivedata {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kOneMinusFlattening = 0.9966471893;
constexpr double kSecondEccentricityNumerator = 272331607433.1797;   // a² − b², m²
constexpr double kSecondEccentricityDenominator = 40408299983335.82; // b², m²
constexpr double kSemiMinorAxis = 6356752.31414091;                  // b, m
// The needle moves one image per 2.5 of the unit shown.
constexpr double kUnitsPerNeedle = 2.5;

double radians(double degrees) {
    return degrees * kPi / 180;
}

} // namespace

double fixDistanceMetres(const GpsFix& earlier, const GpsFix& later) {
    if (earlier == later || (later.latitude == 0 && later.longitude == 0)) {
        return 0.0;
    }
    const double u1 = std::atan(kOneMinusFlattening * std::tan(radians(earlier.latitude)));
    const double u2 = std::atan(kOneMinusFlattening * std::tan(radians(later.latitude)));
    const double lambda = radians(later.longitude) - radians(earlier.longitude);
    const double sinU1 = std::sin(u1);
    const double cosU1 = std::cos(u1);
    const double sinU2 = std::sin(u2);
    const double cosU2 = std::cos(u2);
    const double a = cosU2 * std::sin(lambda);
    const double b = cosU1 * sinU2 - sinU1 * cosU2 * std::cos(lambda);
    const double sinSqSigma = a * a + b * b;
    const double sinSigma = std::sqrt(sinSqSigma);
    const double cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * std::cos(lambda);
    const double sigma = std::atan(sinSigma / cosSigma);
    const double sinAlpha = sinSqSigma == 0 ? 0.0 : cosU1 * cosU2 * std::sin(lambda) / sinSigma;
    const double cosAlpha = std::cos(std::asin(sinAlpha));
    const double cosSqAlpha = cosAlpha * cosAlpha;
    const double cos2SigmaM = cosSqAlpha == 0 ? 0.0 : cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha;
    const double uSq = cosSqAlpha * kSecondEccentricityNumerator / kSecondEccentricityDenominator;
    const double bigA = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const double bigB = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    const double deltaSigma = bigB * sinSigma *
                              (cos2SigmaM + bigB / 4 *
                                                (cosSigma * (2 * cos2SigmaM * cos2SigmaM - 1) -
                                                 bigB / 6 * cos2SigmaM * (4 * sinSqSigma - 3) *
                                                     (4 * cos2SigmaM * cos2SigmaM - 3)));
    return kSemiMinorAxis * bigA * (sigma - deltaSigma);
}

int displaySpeed(int kmh, bool miles) {
    return miles ? static_cast<int>(kmh / kKmPerMile) : kmh;
}

int needlePosition(int kmh, bool miles) {
    const double v = miles ? kmh / kKmPerMile : kmh;
    if (v == 0) {
        return 0;
    }
    const int position = static_cast<int>(std::trunc(v / kUnitsPerNeedle)) - 1;
    // Past the last image the needle stays on it.
    return std::clamp(position, 0, kNeedleCount - 1);
}

std::string distanceText(double metres, bool miles) {
    if (metres <= 0) {
        return miles ? "0 mi " : "0 km ";
    }
    const double km = metres / 1000;
    return i18n::fixedText(miles ? km / kKmPerMile : km, 2) + (miles ? " mi " : " km ");
}

std::string averageMaxText(int averageKmh, int maxKmh, bool miles) {
    if (!miles) {
        return std::to_string(averageKmh) + " / " + std::to_string(maxKmh) + " km/h ";
    }
    const auto part = [](int kmh) {
        return kmh > 0 ? std::to_string(displaySpeed(kmh, true)) : "0";
    };
    return part(averageKmh) + " / " + part(maxKmh) + " mi/h ";
}

std::string speedText(int kmh, bool miles) {
    return std::to_string(displaySpeed(kmh, miles)) + (miles ? " mi/h" : " km/h");
}

std::string playTimeText(int currentSecond, int durationSeconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d / %02d:%02d", currentSecond / 60,
                  currentSecond % 60, durationSeconds / 60, durationSeconds % 60);
    return text;
}

} // namespace kivo::drivedata
