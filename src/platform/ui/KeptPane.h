#pragma once
// A pane whose window a closed project may hand to the next project of its
// family: building it again (its widgets, a list of thousands of brands)
// would cost more than filling it. RefillAsNew brings it to what a pane
// made new at that moment shows; the document's own fill follows as for a
// new pane.
class KeptPane {
public:
    virtual ~KeptPane() = default;
    virtual void RefillAsNew() = 0;
    // A pane that shows the same whatever the family of its project: the
    // next project of any family takes it.
    virtual bool ForEveryFamily() const { return false; }
};
