# Orca loads this file from its data folder at start. It leaves every setting at its default and only
# writes what Orca speaks to $ORCA_SPEECH_LOG: the text of each utterance from Orca's "speech" log (the
# one its own regression tests read), one a line, with backslashes and line breaks escaped as \\ and \n.
# Each line is written and closed at once, so a reader sees an utterance as soon as Orca says it.
import logging
import os
import re

_UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+| \{.*\})?$", re.S)


class _SpokenLines(logging.Handler):
    def emit(self, record):
        message = record.getMessage()
        found = _UTTERANCE.match(message)
        text = found.group(1) if found else message
        with open(os.environ["ORCA_SPEECH_LOG"], "a", encoding="utf-8") as out:
            out.write(text.replace("\\", "\\\\").replace("\n", "\\n") + "\n")


logging.getLogger("speech").addHandler(_SpokenLines())
