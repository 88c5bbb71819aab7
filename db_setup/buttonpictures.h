#pragma once
// The two pictures of the run button: a database drum with a green start arrow, plain and, while
// the pointer is over the button, lit.
#include <QPixmap>

namespace quindar {

QPixmap runButtonPicture(bool hover);

} // namespace quindar
