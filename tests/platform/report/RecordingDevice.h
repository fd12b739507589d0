#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QString>
#include <vector>

// A paint device of any resolution that records the text it is asked to draw and where:
// what a screen or a printer of that resolution would receive from the renderer.
class RecordingDevice : public QPaintDevice {
public:
    struct TextDrawn {
        QString text;
        QPointF origin; // device pixels, transformed
    };

    RecordingDevice(QSize pixels, int dpi);
    ~RecordingDevice() override;

    QPaintEngine* paintEngine() const override;
    const std::vector<TextDrawn>& texts() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize pixels_;
    int dpi_;
    Engine* engine_;
};
