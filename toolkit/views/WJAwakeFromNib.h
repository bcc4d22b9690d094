#pragma once

// A widget class that wants to finish its set-up once its form is loaded
// (outlets found, the form's properties applied) derives from this besides
// QWidget (QWidget first). WJFormLoader calls awakeFromNib() on every such
// widget of a loaded form: the descendants first, the form's top-level widget
// last.
class WJAwakeFromNib
{
public:
    virtual ~WJAwakeFromNib() = default;
    virtual void awakeFromNib() = 0;
};
