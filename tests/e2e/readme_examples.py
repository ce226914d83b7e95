"""The REXX examples of the README, as printed there."""

import os
import re

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def readme_example(heading):
    """The first ```rexx block after the README's heading line that holds heading."""
    with open(README, encoding="utf-8") as f:
        text = f.read()
    start = next(m.end() for m in re.finditer(r"^#+ .*$", text, re.M) if heading in m.group())
    block = re.compile(r"^```rexx\n(.*?)^```$", re.M | re.S).search(text, start)
    return block.group(1)
