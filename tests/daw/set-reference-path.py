#!/usr/bin/env python3
"""Makes the Aurelith state stored in a saved Ardour session name a reference file.

    set-reference-path.py SESSION_FILE REFERENCE_PATH

Ardour keeps a VST3 plug-in's state in the session file as base64 inside <chunk>, laid out as
a VST3 preset: a 48-byte header ("VST3", version, class ID, offset of the chunk list), the
chunks, then the list ("List", count, then id, offset and size of each chunk). The "Comp"
chunk is the component state JUCE writes: its binary XML container ("VC2!", the text's length
as 32-bit little-endian, the UTF-8 text, a NUL) followed by the wrapper's private data, which
JUCE finds from the end. This sets refPath on the XML root and fixes every length and offset
the longer text moves, leaving all other bytes as they were.
"""

import base64
import re
import struct
import sys
from xml.sax.saxutils import quoteattr


def fail(message):
    sys.exit("set-reference-path.py: " + message)


def with_reference_path(component, path):
    if component[:4] != b"VC2!" or len(component) < 9:
        fail("the component state is not JUCE's binary XML container")

    (length,) = struct.unpack_from("<I", component, 4)
    end = 8 + length
    if end >= len(component) or component[end] != 0:
        fail("the XML container's length does not end at its NUL")

    text = component[8:end].decode("utf-8")
    root = re.search(r"<AurelithState\b[^>]*>", text)
    if root is None:
        fail("the stored XML has no AurelithState root")

    tag = re.sub(r'\s+refPath\s*=\s*"[^"]*"', "", root.group(0))
    tag = tag.replace("<AurelithState", "<AurelithState refPath=" + quoteattr(path), 1)
    text = text[: root.start()] + tag + text[root.end():]

    data = text.encode("utf-8")
    return b"VC2!" + struct.pack("<I", len(data)) + data + component[end:]


def rewrite_preset(preset, path):
    header = 48
    if preset[:4] != b"VST3" or len(preset) < header:
        fail("the stored chunk is not a VST3 preset")

    (list_offset,) = struct.unpack_from("<q", preset, 40)
    if preset[list_offset:list_offset + 4] != b"List":
        fail("the VST3 preset has no chunk list where its header says")

    (count,) = struct.unpack_from("<i", preset, list_offset + 4)
    entries = [struct.unpack_from("<4sqq", preset, list_offset + 8 + 20 * i) for i in range(count)]
    component = [e for e in entries if e[0] == b"Comp"]
    if len(component) != 1:
        fail("the VST3 preset does not hold one component state")

    _, offset, size = component[0]
    state = with_reference_path(preset[offset:offset + size], path)
    delta = len(state) - size

    # Chunks after the component's move along with the list itself.
    moved = [(cid, o + delta if o > offset else o, len(state) if cid == b"Comp" else s) for cid, o, s in entries]
    body = preset[header:offset] + state + preset[offset + size:list_offset]
    chunk_list = b"List" + struct.pack("<i", count) + b"".join(struct.pack("<4sqq", *e) for e in moved)
    return preset[:40] + struct.pack("<q", list_offset + delta) + body + chunk_list


def main():
    if len(sys.argv) != 3:
        fail("usage: set-reference-path.py SESSION_FILE REFERENCE_PATH")

    session_file, path = sys.argv[1], sys.argv[2]
    with open(session_file, encoding="utf-8") as f:
        session = f.read()

    chunk = re.search(r"<chunk>([^<]*)</chunk>", session)
    if chunk is None:
        fail("the session holds no plug-in state")

    preset = rewrite_preset(base64.b64decode(chunk.group(1)), path)
    session = session[: chunk.start(1)] + base64.b64encode(preset).decode("ascii") + session[chunk.end(1):]

    with open(session_file, "w", encoding="utf-8") as f:
        f.write(session)


if __name__ == "__main__":
    main()
