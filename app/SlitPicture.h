#pragma once
// The picture of the slit shown in the main window: the two walls in perspective, a fluid
// element with the pressures on its faces, the axes and the dimensions H and Z.

#include <QColor>
#include <QImage>

namespace slitpicture {

inline constexpr int kWidth = 350;
inline constexpr int kHeight = 235;

inline const QColor kBackground{243, 245, 175}; // light yellow
inline const QColor kNearWall{204, 164, 2};     // golden brown
inline const QColor kInnerFace{161, 222, 245};  // light blue
inline const QColor kElement{192, 192, 192};    // grey fluid element
inline const QColor kPressure{255, 0, 255};     // magenta pressure arrows

} // namespace slitpicture

// Draws the 350 x 235 picture in 24-bit colour.
QImage DrawSlitPicture();
