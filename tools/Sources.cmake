# Tool targets.
