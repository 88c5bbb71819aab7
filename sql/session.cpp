#include "session.h"

namespace sql {

Session::~Session() = default;

} // namespace sql
