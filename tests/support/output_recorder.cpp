/*
 * Keeps an editor's output as a list of events in call order, from which bytes rebuilds the stream
 * and backspaceCalls picks the counts. Both take a starting index, and one at or past the end
 * gives an empty result.
 */
#include "tests/support/output_recorder.h"

void OutputRecorder::putchr(int byte) {
    // The mask undoes sign extension: a char passed as -126 is recorded as 130.
    recorded.push_back({OutputEvent::Kind::text, byte & 0xFF, {}});
}

void OutputRecorder::backspace(int n) {
    recorded.push_back({OutputEvent::Kind::backspace, n, {}});
}

void OutputRecorder::sequence(const std::string& raw) {
    recorded.push_back({OutputEvent::Kind::sequence, 0, raw});
}

std::string OutputRecorder::bytes(std::size_t fromEvent) const {
    std::string stream;
    for (std::size_t i = fromEvent; i < recorded.size(); ++i) {
        const OutputEvent& event = recorded[i];
        switch (event.kind) {
            case OutputEvent::Kind::text:
                stream += static_cast<char>(event.value);
                break;
            case OutputEvent::Kind::backspace:
                // A negative count would turn into a huge length when converted to append's
                // unsigned parameter.
                if (event.value > 0) stream.append(event.value, '\b');
                break;
            case OutputEvent::Kind::sequence:
                stream += event.sequence;
                break;
        }
    }
    return stream;
}

std::vector<int> OutputRecorder::backspaceCalls(std::size_t fromEvent) const {
    std::vector<int> calls;
    for (std::size_t i = fromEvent; i < recorded.size(); ++i)
        if (recorded[i].kind == OutputEvent::Kind::backspace) calls.push_back(recorded[i].value);
    return calls;
}
