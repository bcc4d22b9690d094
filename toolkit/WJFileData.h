#pragma once

#include <QByteArray>
#include <QUrl>

#include <variant>

// The file part of an upload: the bytes themselves, or a local file URL whose
// file is sent; std::monostate when a call has no file part.
using WJFileData = std::variant<std::monostate, QByteArray, QUrl>;
