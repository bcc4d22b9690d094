#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Filling the bracketed names of a path template ("node/[nid]") with a
// call's parameters.
namespace MYRURLTemplate {

// One pass over `pathTemplate`: each "[name]" whose name is a key of
// `params` becomes that parameter's text, percent-encoded (UTF-8, everything
// but letters, digits and - . _ ~), except for the names in `encoded`, whose
// values arrive encoded already and are put in as they are. Bracketed names
// without a parameter stay as written; parameters without a bracketed name
// change nothing. Filled values are never scanned again, so a value can add
// no path segment, query or bracketed name.
QString fill(const QString &pathTemplate, const QVariantMap &params, const QStringList &encoded = {});

} // namespace MYRURLTemplate
