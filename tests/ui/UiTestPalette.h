#pragma once
// A palette with a distinct colour for every system colour the painted controls use, so a
// grabbed pixel tells which one was drawn.

#include <QApplication>
#include <QPalette>

namespace uitest {

const QColor Face(0xC0, 0xC0, 0xC0);     // button face
const QColor Light3D(0xDF, 0xDF, 0xDF);  // 3D light
const QColor Hilite3D(0xFF, 0xFF, 0xFE); // 3D highlight
const QColor Shade(0x80, 0x80, 0x80);    // button shadow
const QColor Dark(0x10, 0x10, 0x10);     // 3D dark shadow
const QColor WinBack(0xFF, 0xFF, 0xFF);  // window background
const QColor Grey(0x70, 0x70, 0x71);     // grey text

inline void UsePalette() {
    QPalette p = QApplication::palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Button, Face);
        p.setColor(group, QPalette::Midlight, Light3D);
        p.setColor(group, QPalette::Light, Hilite3D);
        p.setColor(group, QPalette::Mid, Shade);
        p.setColor(group, QPalette::Shadow, Dark);
        p.setColor(group, QPalette::Base, WinBack);
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, Grey);
    QApplication::setPalette(p);
}

} // namespace uitest
