#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QWidget>

class QLabel;

// The bubble that shows the value of the chart item under the finger, made
// from its form "WJChartOverlayView" (outlets "bkgView" and "label").
class WJChartOverlayView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    explicit WJChartOverlayView(QWidget *parent = nullptr);

    // Gives the background the image "overlayBkg.png", stretched around a left
    // cap of 23 and a top cap of 25 points.
    void awakeFromNib() override;
    // Does nothing.
    void showDetails(QObject *sender);

    QLabel *bkgView() const { return m_bkgView; }
    void setBkgView(QLabel *bkgView) { m_bkgView = bkgView; }
    QLabel *label() const { return m_label; }
    void setLabel(QLabel *label) { m_label = label; }

private:
    QLabel *m_bkgView = nullptr;
    QLabel *m_label = nullptr;
};

// Registers the periphery's compiled forms (this overlay's) with WJFormLoader;
// the charts call it before their first overlay (toolkit/periphery/CMakeLists.txt).
void registerPeripheryForms();
