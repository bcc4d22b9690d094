#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QWidget>

#include <memory>

class MYRNode;
class QLabel;

// One episode of the Episodes panel: its number and title. Made from the form
// "MYREpisodeCell"; a tap (press and release on it) emits tapped().
class MYREpisodeCell : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "MYREpisodeCell";

    explicit MYREpisodeCell(QWidget *parent = nullptr);
    void awakeFromNib() override;

    std::shared_ptr<MYRNode> node() const { return m_node; }
    void setNode(const std::shared_ptr<MYRNode> &node);

    QLabel *numberLabel() const { return m_numberLabel; }
    QLabel *titleLabel() const { return m_titleLabel; }

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_numberLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QWidget *m_separatorView = nullptr;
    std::shared_ptr<MYRNode> m_node;
    bool m_pressed = false;
};
