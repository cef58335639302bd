/*
 * Gives the window's instrument a recording canvas and returns a reference, taken before the move
 * empties the pointer.
 */
#include "support/test_support.h"
#include "support/instrument_support.h"

TRecordingCanvas& RecordOn(TForm1& form)
{
    auto canvas = std::make_unique<TRecordingCanvas>();
    TRecordingCanvas& ref = *canvas;
    form.Instrument().UseCanvas(std::move(canvas));
    return ref;
}
