// Anchors the resource library; the content is all in its Qt resources.
