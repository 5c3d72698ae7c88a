// The tray icon: a paw print drawn at the usual tray sizes, dark with a light rim so that it
// shows on light and dark panels alike.
#pragma once

#include <QIcon>
#include <QImage>

namespace quillbox::shell {

QIcon pawIcon();

// The paw alone, `side` pixels square on a transparent ground (also the launcher icon's
// picture, drawn at build time). Needs no running application.
QImage pawImage(int side);

}  // namespace quillbox::shell
