#pragma once

/// What a flow controller asks of an edition's map screen: the main map, the traffic map, the picker and the copy on
/// the external display. The screen derives from this beside its ManagedViewController.
class MapScreen {
public:
    virtual ~MapScreen() = default;

    virtual bool isTrafficView() const { return false; }
    /// Switches the tool that picks a point.
    virtual void setZibZibEnabled(bool enabled) = 0;
    /// Comes once the view has its size, before it is added to the external window.
    virtual void setExternalDisplay(bool external) = 0;
};
