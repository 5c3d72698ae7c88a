// The tray icon: a paw print drawn at the usual tray sizes, dark with a light rim so that it
// shows on light and dark panels alike.
#pragma once

#include <QIcon>

namespace quillbox::shell {

QIcon pawIcon();

}  // namespace quillbox::shell
