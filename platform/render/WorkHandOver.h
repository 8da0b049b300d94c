#pragma once
// When the device passes the drawing it has queued so far to the driver mid-view. A software
// driver shades nothing until it is handed a batch of work, and the thread sending the draws is the
// one that runs the vertex stage; handed the whole view at its end, the driver's shading threads
// wait for all of it, then the sender waits for them. Handing over the first part early lets them
// shade it while the rest is still being sent. Each hand-over makes the driver write back and read
// again every screen tile the batch touched, so later batches grow: a few hand-overs a view.
namespace eng {

class WorkHandOver {
public:
    struct Settings {
        int firstTriangles = 10000;  // triangles sent before the first hand-over of a view
        float growth = 2.0f;         // each later batch this many times the one before
    };

    WorkHandOver() = default;
    explicit WorkHandOver(const Settings& settings) : settings_(settings) {}

    void BeginView();
    // Counts what the last draw sent; true when the work queued so far should be handed over
    // before the next draw.
    bool AfterDraw(int triangles);
    int handOvers() const { return handOvers_; }  // this view's

private:
    Settings settings_;
    double batch_ = 0.0;  // triangles the current batch hands over at
    int sent_ = 0;        // triangles since the last hand-over
    int handOvers_ = 0;
};

}  // namespace eng
