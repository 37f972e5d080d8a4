// A member of the scratch batch.
