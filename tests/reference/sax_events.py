"""Prints the element events of an XML file, read with xml.etree, in the form the engine's SAX
parser test writes its own: one line per event, "start NAME k=v k=v ..." with the attributes in
document order and "end NAME", then one line "text " followed by all the character data of the
document in order, newlines written as \\n.
"""
import sys
import xml.etree.ElementTree as ET


def main() -> None:
    path = sys.argv[1]
    for event, element in ET.iterparse(path, events=("start", "end")):
        if event == "start":
            print("start " + " ".join([element.tag] + [f"{k}={v}" for k, v in element.attrib.items()]))
        else:
            print("end " + element.tag)
    root = ET.parse(path).getroot()
    print("text " + "".join(root.itertext()).replace("\n", "\\n"))


if __name__ == "__main__":
    main()
