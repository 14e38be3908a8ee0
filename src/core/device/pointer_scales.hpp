#pragma once
// Where the tool's pointer speed and wheel lines land on each desktop's own setting.
//
// The advanced page's ten speeds are the classic mouse speeds 1, 2, 4 ... 16, 18 (10 being every
// desktop's default); its ten wheel choices are 1..10 lines.
//
//   page  speed   libinput Accel Speed,      X core pointer
//                 GNOME speed, KWin          acceleration factor
//                 pointerAcceleration
//    1      1        -1.000                     0.2
//    2      2        -0.889                     0.4
//    3      4        -0.667                     0.8
//    4      6        -0.444                     1.2
//    5      8        -0.222                     1.6
//    6     10         0.000 (default)           2.0 (X server default 2/1)
//    7     12         0.250                     2.4
//    8     14         0.500                     2.8
//    9     16         0.750                     3.2
//   10     18         1.000                     3.6
//
// libinput's -1..1 is met end to end: 1..10 onto -1..0 and 10..18 onto 0..1, linear on each
// side. The X factor is speed / 5, so that 10 is the server's own default.
//
//   wheel lines   1      2      3     4      5      6    7      8      9    10
//   KWin scroll   0.333  0.667  1.0   1.333  1.667  2.0  2.333  2.667  3.0  3.333
//   factor
//
// Plasma's scroll factor multiplies its default step, which is three lines, the classic default;
// so the factor is lines / 3. GNOME and the X server have no wheel-lines setting.

namespace kov {

// Speed 1..20 (clamped) onto libinput's -1..1.
[[nodiscard]] double libinputAccelSpeed(int speed) noexcept;
// Speed 1..20 (clamped) onto the X core pointer's acceleration factor.
[[nodiscard]] double xAccelerationFactor(int speed) noexcept;
// Lines 1..10 (clamped) onto Plasma's scroll factor.
[[nodiscard]] double plasmaScrollFactor(int lines) noexcept;

}  // namespace kov
