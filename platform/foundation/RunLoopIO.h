#pragma once

// For platform/ .cpp files only: the Asio context behind a run loop.
#include <asio.hpp>

#include "foundation/RunLoop.h"

namespace fnd {

inline asio::io_context& ioContextOf(RunLoop& loop) { return *static_cast<asio::io_context*>(loop.ioContext()); }

}  // namespace fnd
